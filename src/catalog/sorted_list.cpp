#include "catalog/sorted_list.h"
