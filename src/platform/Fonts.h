#pragma once

namespace platform {

// The screens are drawn for Windows' Tahoma: column widths and panel sizes
// are in its pixels. When the system has no font of that name, Wine's
// metric-compatible Tahoma (Debian's fonts-wine) is taken when it is
// installed; otherwise Qt falls back to its default sans serif, and narrow
// columns cut their texts short. True when a Tahoma is available.
bool InstallWindowsFonts();

}
