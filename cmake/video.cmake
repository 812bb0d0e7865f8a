# Video: FFmpeg's libraries decode the clips of the engine's video player.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
target_link_libraries(nyxgame PUBLIC PkgConfig::FFMPEG)
