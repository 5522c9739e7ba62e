#include "editor/Unit2.h"

namespace tabulari {

TForm2::TForm2() = default;

} // namespace tabulari
