# Build settings of the game, compiled into one generated header (settings/build_settings.h).
# A development build points at the local development service; a release build overrides these.
set(CLIENT_SOCKET_URL "https://127.0.0.1:7443/socket.io/" CACHE STRING "Socket.IO endpoint URL")
set(CLIENT_API_URL "https://127.0.0.1:7444/api/app/v1" CACHE STRING "HTTP API base URL")
set(CLIENT_ROOM_URL "https://127.0.0.1:6000" CACHE STRING "Room service base URL")
set(CLIENT_BUILD_NUMBER "1" CACHE STRING "Client build number compared with the server's")
set(CLIENT_SLOT_EVENT "slot_event" CACHE STRING "Socket event that reports a slot spin")
set(CLIENT_WHEEL_EVENT "fortunewheel_event" CACHE STRING "Socket event that reports a fortune-wheel result")
set(CLIENT_SLOT_ID "1" CACHE STRING "Slot machine id reported with each spin (\"slot_id\")")
set(CLIENT_WHEEL_ID "1" CACHE STRING "Fortune wheel id reported with each wheel result (\"slot_id\")")
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in ${PROJECT_BINARY_DIR}/generated/settings/build_settings.h @ONLY)
