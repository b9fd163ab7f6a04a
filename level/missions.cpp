#include "level/missions.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/ClassBuilder.h"
#include "engine/ui/UiText.h"
#include "level/LevelRules.h"
#include "level/mygamemanager.h"

using namespace engine;

namespace {
/// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for stray bytes), so a
/// line in any language is typed a whole character at a time.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}
} // namespace

void missions::describe(ClassBuilder<missions>& c) {
    c.fields(FIELD(level), FIELD(missionbottom), FIELD(bottomstatements), FIELD(bottomstatementsaudio))
        .ops(OP(missionbottomread), OP(skipstartstatement));
}

void missions::onFirstFrame() {
    level = levelrules::selectedLevel();
    n = levelrules::selectedLevel() - 1;
}

Routine missions::missionbottomread() {
    missionbottom->text.clear();
    co_await waitSeconds(kLeadIn);
    // The line is read where the data keeps it, again after every wait: no copy is made.
    const int which = n;
    missionbottom->text.reserve(bottomstatements[which].size()); // typing appends without allocating
    for (size_t i = 0; i < bottomstatements[which].size();) {
        co_await waitSeconds(kPerChar);
        const std::string& line = bottomstatements[which];
        if (i >= line.size()) break;
        const size_t len = std::min(sequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
        // The recording starts with the first character and, while the mission has not
        // started, starts again if it ended before the typing did.
        auto* flow = object().component<mygamemanager>();
        if (flow && flow->soundchk) {
            auto& voice = object().getComponent<AudioPlayer>().deref();
            // Spoken: the music ducks under it.
            if (!voice.isPlaying()) voice.playOneShot(bottomstatementsaudio[n], AudioBus::Speech);
        }
        missionbottom->text.append(line, i, len);
        i += len;
    }
}

void missions::skipstartstatement() { startRoutine(missionbottomread()); }
