#include "catalog/installed_typefaces.h"
