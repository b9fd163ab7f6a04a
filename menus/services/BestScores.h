#pragma once
#include <string>

#include "engine/core/GameComponent.h"

/// The best result of each mode, kept in the store (progress::bestaxetime,
/// progress::bestairbattle) and shown on the mode's card and its end screens. The modes pay
/// no cash: they are played for the best, the campaign and the bonus race for money.
namespace bestscores {

/// Records a cleared axe arena; true when it beat the best (or was the first).
bool recordAxeTime(float seconds);
/// Records the score an air battle ended with; true when it beat the best.
bool recordAirBattle(int score);
/// "BEST 23.4 s" / "BEST 1250", or "NO BEST YET" before the first: the line for `mode`
/// ("axe" or "airbattle"); an unknown mode gives an empty line.
std::string line(const std::string& mode);

} // namespace bestscores

/// Writes the best of its `mode` ("axe" or "airbattle") into the UiText on its object each
/// time it is shown, so a card or an end panel always shows what the store holds.
class BestScoreText : public engine::GameComponent {
public:
    std::string mode;

    static void describe(engine::ClassBuilder<BestScoreText>& c);

    void onActivate() override;
    /// The operation "Refresh": writes the line again.
    void Refresh();
};
