# Makes the Debian package of a build into an empty folder, for the tests
# that read it:
#     cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DOUT=... -P make_debian_package.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed: ${result}")
endif()
