<?php
			'maxLength' => {{LENGTH}},
