// Must not compile: what the number desks share never sees the tabs that use it.
#include "reception/ReceivePage.h"
