'<a id="{{FIELD}}Link" href="{{HREF}}" target="_blank">' . {{CAPTION}} . '</a>&nbsp;'
