# Builds TARGET in the build folder BUILD_DIR and passes only when the build fails for the reason
# the check is about: the compiler's output holds every text of EXPECT (a list). A build that
# succeeds, or fails for another reason (a missing file, a broken header, a killed compiler),
# fails the check and shows the output.
#   cmake -DBUILD_DIR=... -DTARGET=... "-DEXPECT=text;text" -P expect-build-failure.cmake
foreach(var BUILD_DIR TARGET EXPECT)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "expect-build-failure: ${var} is not set")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} was built, but it must not build:\n${output}")
endif()
set(missing "")
foreach(text IN LISTS EXPECT)
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    list(APPEND missing "${text}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\", \"" missing)
  message(FATAL_ERROR "${TARGET} did not build, but the compiler did not say \"${missing}\":\n${output}")
endif()
message(STATUS "${TARGET} did not build, as it must not:\n${output}")
