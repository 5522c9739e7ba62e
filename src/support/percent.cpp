#include "support/percent.h"
