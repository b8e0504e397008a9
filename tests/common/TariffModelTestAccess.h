#pragma once

#include "model/TariffModel.h"

// Sets the state of a model that a loaded file or an earlier save would have left, where a test
// needs it without making such a file.
struct TariffModelTestAccess {
    static void SetRatesSaved(TariffModel &model, int flag) { model.ratesSaved_ = flag; }
    static void SetRate(TariffModel &model, int index, double rate)
    {
        model.rates_[static_cast<std::size_t>(index)] = rate;
    }
};
