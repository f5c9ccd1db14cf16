<?php
Request::checkBox({{FIELD}}, '')
