// Puts the current palette on the calling thread's windows: the ones that
// exist now and, through a CBT hook, every window the thread creates later.
#pragma once

namespace pelk::skin {

// Returns false if Windows refused the hook. Safe to call again (for example
// after another skin was attached): windows already dressed are repainted.
bool dressCurrentThread();

#if defined(PELK_FRAME_CHECKS)
// Checked builds: messages handed on to the window's procedure, and so to the
// default one, in a form that paints the frame of a window whose frame the
// kit paints (a visible window's WM_NCPAINT, WM_NCACTIVATE, WM_SETTEXT,
// WM_SETICON, a press or hover on a caption button).
long defaultFramePaints();
#endif

}  // namespace pelk::skin
