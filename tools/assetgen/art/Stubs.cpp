/*
 * Gives these drawing, sound and particle steps empty bodies that leave the set unchanged.
 */
#include "art/Art.h"

namespace art {
void drawEffects(ArtSet&) {}
void drawSoldiers(ArtSet&) {}
void drawDecor(ArtSet&) {}
void drawScenes(ArtSet&) {}
void drawPopups(ArtSet&) {}
void makeSounds(ArtSet&) {}
void makeParticles(ArtSet&) {}
}  // namespace art
