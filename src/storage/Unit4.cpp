#include "storage/Unit4.h"

namespace tabulari {

TForm4::TForm4() = default;

} // namespace tabulari
