# Video: FFmpeg's libraries decode the clips of the engine's video player. The program is compiled
# against their headers but loads the libraries themselves only when the first clip is opened
# (src/platform/services/VideoDecoder.cpp), so a run without video does not carry them.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
target_include_directories(nyxgame SYSTEM PUBLIC ${FFMPEG_INCLUDE_DIRS})
target_link_libraries(nyxgame PUBLIC ${CMAKE_DL_LIBS})
# The sanitizer build links them as well, so that they stay loaded: the leak checker cannot name
# (so cannot tell apart from the game's) what an unloaded library's start-up code allocated.
if(NYX_SANITIZE)
    target_link_libraries(nyxgame PUBLIC -Wl,--push-state,--no-as-needed PkgConfig::FFMPEG -Wl,--pop-state)
endif()
