#pragma once

#include <QString>

namespace devserver {

// The folder of the server's seed files in the source tree. Kept out of the
// headers so that only one unit's compile command names the checkout's path
// and ccache can share the rest between checkouts.
QString DataDir();

}
