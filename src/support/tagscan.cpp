#include "support/tagscan.h"
