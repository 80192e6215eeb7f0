# pelk_copy_beside(<target> <out_var>): copies a built program into the
# current build folder as <target>.exe, beside the test or bench executable
# that starts it, and sets <out_var> to the copy's path (for a custom target
# to depend on).
# The copy is a step of its own that follows the program: a copy made only
# when the starter relinks would leave a stale program there after a change
# to the program alone.
function(pelk_copy_beside target out_var)
  set(_copy ${CMAKE_CURRENT_BINARY_DIR}/${target}.exe)
  add_custom_command(OUTPUT ${_copy}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${_copy}
    DEPENDS ${target} $<TARGET_FILE:${target}>
    VERBATIM)
  set(${out_var} ${_copy} PARENT_SCOPE)
endfunction()
