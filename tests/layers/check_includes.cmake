# The include graph of src/ runs one way, from the top down:
#   app -> windows -> kit, actions -> sync, session -> service, document -> model
# A folder includes only itself and the folders below it, and no window header is included below
# windows/. Run as: cmake -DSRC=<src folder> -P check_includes.cmake
set(levels
    "model:model"
    "service:model,service"
    "document:model,document"
    "sync:model,service,document,sync"
    "session:model,service,document,session"
    "actions:model,service,document,sync,session,actions"
    "kit:model,service,document,kit"
    "windows:model,service,document,sync,session,actions,kit,windows"
    "app:model,service,document,sync,session,actions,kit,windows,app")
set(faults "")
foreach(level ${levels})
    string(REPLACE ":" ";" parts "${level}")
    list(GET parts 0 folder)
    list(GET parts 1 allowed)
    string(REPLACE "," ";" allowed "${allowed}")
    file(GLOB sources "${SRC}/${folder}/*.h" "${SRC}/${folder}/*.cpp")
    foreach(source ${sources})
        file(STRINGS "${source}" includes REGEX "^#include \"[a-z_]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" target "${line}")
            list(FIND allowed "${target}" found)
            if(found EQUAL -1)
                file(RELATIVE_PATH name "${SRC}" "${source}")
                list(APPEND faults "${name} includes ${target}/")
            endif()
        endforeach()
    endforeach()
endforeach()
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "includes that run upwards:\n  ${text}")
endif()
message(STATUS "the include graph runs one way")
