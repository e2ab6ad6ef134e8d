#pragma once

#include <sys/types.h>

namespace k36test
{
    // -1: no display; 0: no window of that process is mapped; 1: one is.
    int processHasMappedWindow (pid_t pid);
}
