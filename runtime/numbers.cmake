# SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
# SPDX-License-Identifier: MIT
# The number services (checked numbers, conversions, the random generator) on Qt Core alone:
# the runtime, the number tests and the fuzzer, a project of its own, all build this one target.
add_library(numbers STATIC
    ${CMAKE_CURRENT_LIST_DIR}/numbers.cpp ${CMAKE_CURRENT_LIST_DIR}/numbers.h
    ${CMAKE_CURRENT_LIST_DIR}/random.cpp ${CMAKE_CURRENT_LIST_DIR}/random.h
)
target_include_directories(numbers PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(numbers PUBLIC Qt6::Core)
if(TARGET project_settings)
  target_link_libraries(numbers PRIVATE project_settings)
endif()
