# The Windows console. What it links: only system DLLs (the message box, the
# millisecond timer, GDI to ask a font for its characters).
douding_frontend_runs_on(windows)
target_link_libraries(douding_core PUBLIC user32 gdi32 winmm)
