#pragma once

#include <QRect>
#include <QtGlobal>

/// Placements are documented in twips; 15 twips make one pixel at 96 dpi and
/// Qt's high-dpi scaling does the rest.
namespace Twips {

inline constexpr int PerPixel = 15;

inline int toPixels(double twips)
{
    return qRound(twips / PerPixel);
}

inline int fromPixels(int pixels)
{
    return pixels * PerPixel;
}

/// A placement given as left, top, width, height in twips.
inline QRect rect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace Twips
