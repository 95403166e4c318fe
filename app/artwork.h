#pragma once

#include <QIcon>
#include <QPixmap>

/// The product's pictures, drawn rather than loaded, so the program needs no
/// image files: an actuator with its red lamp.
namespace Artwork {

QPixmap actuator(const QSize &size);
QIcon applicationIcon();

} // namespace Artwork
