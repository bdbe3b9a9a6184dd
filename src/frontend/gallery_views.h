#pragma once
// The menu's two gallery item views. Each applies the gallery's own effects first, then turns
// its item reaching the centre into menu state: a race-type item sets the coming race's type,
// a track item selects its track (items past the menu's track list stand for tracks still to
// come).

#include "platform/math/color.h"
#include "platform/ui/gallery.h"
#include "race/race_enums.h"

namespace redline {

class RaceTypeSelect : public GalleryItemView {
    REDLINE_COMPONENT(RaceTypeSelect)

    /// The item's colour while it is within 0.4 of the centre.
    Color activeColor = Color::White();
    /// The colour the gallery's effects gave the item at the last update.
    Color normalColor = Color::White();
    RaceType raceType = RaceType::Circuit;

    void UpdateProgress(float value, float linearValue) override;
    void Fields(FieldVisitor& v) override;
};

class TrackSelection : public GalleryItemView {
    REDLINE_COMPONENT(TrackSelection)

    void UpdateProgress(float value, float linearValue) override;
};

}  // namespace redline
