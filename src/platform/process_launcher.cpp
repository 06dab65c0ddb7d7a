#include "platform/process_launcher.h"
