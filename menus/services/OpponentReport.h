#pragma once
#include "menus/services/LiveReport.h"

/// What the death of an opponent reports to the level's opponent count: an enemy or an
/// "Extra" opponent died, bring in the next one of its list. The level's enemy counter
/// implements it; whatever destroyed the opponent reports through this, so the reporter
/// needs none of the counter's headers. The operations keep the counter's own names.
class OpponentReport : public LiveReport<OpponentReport> {
public:
    static constexpr const char* kWhat = "enemy counter in this level";

    /// An enemy died: the next enemy of the level's list comes in.
    virtual void deadcounter() = 0;
    /// An "Extra" opponent died: the next one of its list comes in.
    virtual void deadcounterextra() = 0;

protected:
    ~OpponentReport() = default;
};
