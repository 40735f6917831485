// Colours from their components.
//
//     makeColor255(255, 128, 0, 255);   // orange, opaque
//     makeColor(0.2f, 0.4f, 0.6f, 0.8f); // the same colour as makeColor255(51, 102, 153, 204)
//
// Neither keeps any state; both may be called from any thread.
#pragma once

#include "Dunmarl/GuiExport.h"

#include <QColor>

namespace DUNMARL_GUI_EXPORT vexmor {

// An RGB colour from components from 0 to 1. Red, green and blue outside that range give an
// extended-range colour; alpha is held to the range, and NaN counts as 0.
[[nodiscard]] QColor makeColor(float red, float green, float blue, float alpha);
// The same from components from 0 to 255, each divided by 255 (alpha too): 128 gives 128/255.
[[nodiscard]] QColor makeColor255(float red, float green, float blue, float alpha);

} // namespace vexmor
