{{CAPTION}} . '&nbsp;'
