// Thread helpers the workers share.
#pragma once

// Lowers the calling thread's scheduling priority a step (a nice value of 5 above the process's),
// so that search and download threads never slow the windows. Best effort: a refusal is ignored.
void SetCurrentThreadBelowNormal();
