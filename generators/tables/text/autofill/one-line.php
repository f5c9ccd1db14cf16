str_replace(["\r", "\n"], '', safe_html({{CAPTION}}))
