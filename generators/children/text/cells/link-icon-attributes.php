 class="{{BUTTON}}" title="<%%TITLE%%>"
