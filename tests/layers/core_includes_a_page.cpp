// Must not compile: core sees no folder above it.
#include "reception/ReceivePage.h"
