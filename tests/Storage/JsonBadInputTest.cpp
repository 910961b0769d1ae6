#include "JsonSupport.h"
