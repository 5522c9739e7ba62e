#include "support/tagline.h"
