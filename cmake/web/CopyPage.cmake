# cmake -DSOURCE=web -DDESTINATION=build/web/site -P CopyPage.cmake
if(IS_DIRECTORY "${SOURCE}")
  file(COPY "${SOURCE}/" DESTINATION "${DESTINATION}")
endif()
