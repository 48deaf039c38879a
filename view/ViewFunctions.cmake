# The view host's free functions (cursor, console, file dialogs), as a library of their
# own until the view target takes in their sources.
add_library(view_functions STATIC
    ${CMAKE_CURRENT_LIST_DIR}/CursorFunctions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileDialogs.cpp)
target_include_directories(view_functions PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(view_functions PUBLIC appkit)
handscope_warnings(view_functions)
