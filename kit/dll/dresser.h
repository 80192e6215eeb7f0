// Puts the current palette on the calling thread's windows: the ones that
// exist now and, through a CBT hook, every window the thread creates later.
#pragma once

namespace pelk::skin {

// Returns false if Windows refused the hook. Safe to call again (for example
// after another skin was attached): windows already dressed are repainted.
bool dressCurrentThread();

}  // namespace pelk::skin
