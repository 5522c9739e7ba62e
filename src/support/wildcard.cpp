#include "support/wildcard.h"
