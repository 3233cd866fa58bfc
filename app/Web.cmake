# The browser build of the game: tobrivanto.js + tobrivanto.wasm + tobrivanto.data (the packed
# assets and the fonts the build copies) in build/web/site/, beside the page from web/.
set(site "${CMAKE_BINARY_DIR}/site")
file(MAKE_DIRECTORY "${site}")

tobrivanto_executable(tobrivanto
  SOURCES Main.cpp AppPlatformBrowser.cpp BrowserStatus.cpp
  DEPS app_modules engine_prefs nlohmann_json::nlohmann_json)
set_target_properties(tobrivanto PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}")

# The packer reads the asset tree at link time, so a changed asset relinks.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set(web_fonts "${CMAKE_BINARY_DIR}/assets/Fonts")
set_property(TARGET tobrivanto PROPERTY LINK_DEPENDS
  ${web_assets} "${CMAKE_SOURCE_DIR}/engine/prefs/BrowserStorage.js"
  "${CMAKE_SOURCE_DIR}/cmake/web/SdlRuntime.js" "${CMAKE_CURRENT_SOURCE_DIR}/BrowserStatusHooks.js")

target_link_options(tobrivanto PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_tobrivanto_status,_tobrivanto_ui_rect
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/cmake/web/SdlRuntime.js"
  "SHELL:--post-js ${CMAKE_CURRENT_SOURCE_DIR}/BrowserStatusHooks.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${web_fonts}@/assets/Fonts")

# The page (index.html and what goes with it) lives in web/; it is copied beside the module
# on every build, so editing the page needs no reconfigure.
add_custom_target(web_site ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web -DDESTINATION=${site}
    -P ${CMAKE_SOURCE_DIR}/cmake/web/CopyPage.cmake
  COMMENT "Copying the page beside the module")
add_dependencies(web_site tobrivanto)
