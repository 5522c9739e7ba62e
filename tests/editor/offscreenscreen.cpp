// Window tests of the editor measure against an 800 x 600 screen; the offscreen platform makes one from
// this configuration before the test program's application starts.
#include <QByteArray>

#include "testpaths.h"

namespace {

[[maybe_unused]] const bool screenConfigured = [] {
    qputenv("QT_QPA_PLATFORM",
            QByteArray("offscreen:configfile=" TABULARI_TEST_DATA_DIR "/offscreen-800x600.json"));
    return true;
}();

} // namespace
