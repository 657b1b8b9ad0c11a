# Checks that each layer of the client core includes only its own headers and
# those of the layers below it (cmake -DROOT=<source folder> -P this file).
# The build keeps windows out of the lower layers (their targets have no Qt
# Widgets); this keeps a lower layer from reaching up to a higher one.

set(kit_core_headers "kit/clock\\.h|kit/gbk\\.h|kit/heldcalls\\.h|kit/testresponder\\.h|kit/types\\.h")
set(allowed_kit_core "${kit_core_headers}")
set(allowed_support "${kit_core_headers}|app/support/")
set(allowed_model "${allowed_support}|app/model/")
set(allowed_net "${allowed_model}|app/net/")
set(allowed_session "${allowed_net}|app/session/")
# The rules may include the ids of the skin windows (res/resource.h: numbers
# only).
set(allowed_rules "${allowed_net}|res/resource\\.h$|rules/")
set(allowed_browser "${allowed_support}|app/browser/|kit/")
set(allowed_kit "kit/|res/|[a-z]+\\.moc$")

set(failures "")
function(check_folder layer pattern)
  file(GLOB files ${ROOT}/${pattern})
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
      if(NOT header MATCHES "^(${allowed_${layer}})")
        file(RELATIVE_PATH rel ${ROOT} ${file})
        list(APPEND failures "${rel} (${layer}) includes ${header}")
      endif()
    endforeach()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

foreach(core clock.h clock.cpp gbk.h gbk.cpp heldcalls.h heldcalls.cpp testresponder.h testresponder.cpp types.h)
  check_folder(kit_core kit/${core})
endforeach()
check_folder(kit "kit/*.[ch]*")
check_folder(support "app/support/*.[ch]*")
check_folder(model "app/model/*.[ch]*")
check_folder(net "app/net/*.[ch]*")
check_folder(session "app/session/*.[ch]*")
check_folder(browser "app/browser/*.[ch]*")
check_folder(rules "rules/*.[ch]*")

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()
message(STATUS "layers: every include stays within its layer or below")
