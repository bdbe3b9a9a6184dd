#pragma once
// DataLoader: applies the choices the menu saved for the next race (vehicle, name, laps,
// opponents, difficulty, race type) to the race manager, once, when the race manager is created.

#include <string>

#include "platform/core/behaviour.h"

namespace redline {

class DataLoader : public Behaviour {
    REDLINE_COMPONENT(DataLoader)

    /// Resource folder of the player's vehicle templates.
    std::string ResourceFolder = "PlayerVehicles/";

    /// Writes the saved race choices into RaceManager::instance; a missing key leaves its
    /// setting alone, and texts outside the known names are ignored.
    void LoadRacePreferences();

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("ResourceFolder", ResourceFolder);
    }
};

}  // namespace redline
