#include "catalog/checked_list_box.h"
