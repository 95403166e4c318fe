#pragma once

/// The program's look: the Fusion style, the small dialog font the fixed
/// layouts are drawn for, and the application icon. Tests apply it too, so
/// that they check the layouts a technician sees.
void applyAppStyle();
