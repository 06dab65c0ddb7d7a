#include "catalog/fot_reader.h"
