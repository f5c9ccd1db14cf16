str_replace(["\r", "\n"], '', {{CAPTION}})
