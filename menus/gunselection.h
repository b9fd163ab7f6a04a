#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"

namespace engine {
class AudioClip;
class UiText;
} // namespace engine

/// The item shop: one animal at a time on the display stage, browsed left and right with
/// wrap-around, bought with "Cash". The animal on display becomes the one in use ("Gun",
/// which picks the animal form's model in the level) whenever the player owns it.
/// Ownership is the "costgun" + index key: the remaining price, 0 once bought.
class gunselection : public engine::GameComponent {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    ObjectRef playerParent;                      ///< the display stage, active while the shop is open
    engine::CheckedArray<ObjectRef> Guns;        ///< one model per item, in shop order
    engine::CheckedArray<int> cost;              ///< prices; the stored ones replace them at the first frame
    engine::Ref<engine::UiText> guncost;         ///< the price display
    ObjectRef selectedgun;                       ///< the model on display
    ObjectRef buybutton;
    ObjectRef selectbutton;
    ObjectRef nocash;                            ///< "not enough cash", shown for 1 s
    std::shared_ptr<engine::AudioClip> buttonSound;
    engine::CheckedArray<std::string> names;     ///< the items' names, in shop order; may be empty
    engine::Ref<engine::UiText> itemname;        ///< shows the name of the item on display; may be empty

    static void describe(engine::ClassBuilder<gunselection>& c);

    void onActivate() override;
    void onFirstFrame() override;
    void onDeactivate() override;

    void left();
    void right();
    void gunselected(int index);
    void buygun();

    /// The item on display.
    int shown() const { return i; }

private:
    void DisableCashPanel();
    void click();
    void showName(int index);

    int i = 0;
};
