#include "platform/font_style_reader.h"
