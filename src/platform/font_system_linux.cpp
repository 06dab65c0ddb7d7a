#include "platform/font_system.h"
