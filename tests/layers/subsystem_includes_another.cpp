// Must not compile: a subsystem never sees another subsystem.
#include "catalogue/CataloguePage.h"
