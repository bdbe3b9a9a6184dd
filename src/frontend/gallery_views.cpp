/*
 * Turns an item's distance from the gallery's centre into menu state on each progress update,
 * after the base class has applied its own effects.
 */
#include "frontend/gallery_views.h"

#include "frontend/menu_manager.h"
#include "platform/ui/ui_image.h"

namespace redline {

void RaceTypeSelect::UpdateProgress(float value, float linearValue) {
    GalleryItemView::UpdateProgress(value, linearValue);
    UiImage* picture = GetImage();
    // Must be read before the active colour below replaces it.
    if (picture) normalColor = picture->color;
    // Between the limits, at 0.5 for example, neither branch runs: the colour stays as the base
    // update left it and the menu keeps its race type.
    if (linearValue > 0.6f) {
        if (picture) picture->color = normalColor;
    } else if (linearValue <= 0.4f) {
        if (picture) picture->color = activeColor;
        if (MenuManager* menu = MenuManager::Inc.Get()) menu->SetTypeRace(raceType);
    }
}

void RaceTypeSelect::Fields(FieldVisitor& v) {
    GalleryItemView::Fields(v);
    v("activeColor", activeColor);
    v("normalColor", normalColor);
    v("raceType", raceType);
}

void TrackSelection::UpdateProgress(float value, float linearValue) {
    GalleryItemView::UpdateProgress(value, linearValue);
    // Only a track that has come to rest exactly at the centre is selected.
    if (linearValue != 0) return;
    MenuManager* menu = MenuManager::Inc.Get();
    const Gallery* gallery = OwnerGallery();
    if (menu && gallery) menu->SetTrackSelect(gallery->NearestIndex());
}

}  // namespace redline
