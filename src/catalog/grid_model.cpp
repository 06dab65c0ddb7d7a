#include "catalog/grid_model.h"
