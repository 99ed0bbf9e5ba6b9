// Thread helpers the workers share.
#pragma once

// Lowers the calling thread's scheduling priority a step (a nice value of 5 above the process's),
// so that search and download threads never slow the windows. Best effort: a refusal is ignored.
void SetCurrentThreadBelowNormal();

// Raises the calling thread's priority a step above normal for a while (a nice value one below
// the thread's own) and gives back what Restore must put back, or a value Restore ignores when
// nothing changed. Raising needs a privilege most users lack: a refusal is ignored.
int RaiseCurrentThreadPriority();
void RestoreCurrentThreadPriority(int saved);
