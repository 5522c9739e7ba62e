#include "editor/Unit3.h"

namespace tabulari {

TForm3::TForm3() = default;

} // namespace tabulari
